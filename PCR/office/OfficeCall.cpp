#include "office/OfficeCall.h"
#include "office/OfficeProcess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <cstdio>

using namespace com::sun::star;
using com::sun::star::uno::Reference;

// OfficeCall's guard itself (constructor, destructor, desktop()) lives in
// OfficeProcess.cpp beside the watchdog it arms.

rtl::OUString OfficeCall::str(const QString &text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(text.utf16()), text.size());
}

QString OfficeCall::qstr(const rtl::OUString &text)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text.getStr()), text.getLength());
}

rtl::OUString OfficeCall::fileUrl(const QString &path)
{
    return str(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

namespace {

beans::PropertyValue property(const char *name, const uno::Any &value)
{
    beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

} // namespace

int OfficeCall::loadTemplate(const QString &path, Reference<lang::XComponent> &document)
{
    document.clear();
    // A template that is not there needs no office.
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        warn("template not found", path);
        return 3;
    }
    if (!OfficeProcess::instance().ensureRunning())
        return 1;
    try {
        OfficeCall call;
        Reference<frame::XComponentLoader> loader(desktop(), uno::UNO_QUERY);
        if (!loader.is())
            return 2;
        uno::Sequence<beans::PropertyValue> args(5);
        args[0] = property("Hidden", uno::Any(true));
        args[1] = property("AsTemplate", uno::Any(true));
        args[2] = property("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE));
        args[3] = property("UpdateDocMode", uno::Any(document::UpdateDocMode::NO_UPDATE));
        // Read-only: the template is only read, and an office that holds it
        // open for editing (a user's, another program's) has it locked for
        // writing, which would make the type detection fail.
        args[4] = property("ReadOnly", uno::Any(true));
        document = loader->loadComponentFromURL(fileUrl(path), "_blank", 0, args);
    } catch (const uno::Exception &e) {
        warn("template not opened", path + QStringLiteral(": ") + qstr(e.Message));
        document.clear();
        return 3;
    }
    if (!document.is()) {
        warn("template not opened", path);
        return 3;
    }
    // The hidden document still has a view that lays itself out after every
    // change; held until the document is stored, it is laid out once.
    try {
        OfficeCall call;
        Reference<frame::XModel> model(document, uno::UNO_QUERY);
        if (model.is())
            model->lockControllers();
    } catch (const uno::Exception &e) {
        warn("layout not held", qstr(e.Message));
    }
    return 0;
}

bool OfficeCall::store(const Reference<lang::XComponent> &document, const QString &path,
                       const QString &filter)
{
    if (!document.is())
        return false;
    const QFileInfo target(QFileInfo(path).absoluteFilePath());
    // The file system may keep whole seconds only.
    const QDateTime started = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    // Written beside the target and moved over it once complete, so that a
    // failed save leaves no half file and does not destroy an older one.
    const QString scratch = target.dir().filePath(
        QStringLiteral(".%1.%2.part").arg(target.fileName()).arg(QCoreApplication::applicationPid()));
    QFile::remove(scratch);
    try {
        OfficeCall call;
        Reference<frame::XModel> model(document, uno::UNO_QUERY);
        const bool held = model.is() && model->hasControllersLocked();
        if (held)
            model->unlockControllers();
        Reference<frame::XStorable> storable(document, uno::UNO_QUERY_THROW);
        uno::Sequence<beans::PropertyValue> args(2);
        args[0] = property("FilterName", uno::Any(str(filter)));
        args[1] = property("Overwrite", uno::Any(true));
        storable->storeToURL(fileUrl(scratch), args);
        if (held)
            model->lockControllers();
    } catch (const uno::Exception &e) {
        warn("document not saved", path + QStringLiteral(": ") + qstr(e.Message));
        QFile::remove(scratch);
        return false;
    }
    const QFileInfo written(scratch);
    if (!written.isFile() || written.size() <= 0 || written.lastModified() < started) {
        warn("document not saved", path + QStringLiteral(": no file written"));
        QFile::remove(scratch);
        return false;
    }
    if (std::rename(QFile::encodeName(scratch).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        warn("document not saved", path + QStringLiteral(": cannot replace the file"));
        QFile::remove(scratch);
        return false;
    }
    const QFileInfo result(target.absoluteFilePath());
    return result.isFile() && result.size() > 0 && result.lastModified() >= started;
}

void OfficeCall::closeDocument(Reference<lang::XComponent> &document)
{
    if (!document.is())
        return;
    try {
        OfficeCall call;
        Reference<util::XCloseable> closeable(document, uno::UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
        else
            document->dispose();
    } catch (const uno::Exception &e) {
        // A document of a dead office is gone with it.
        warn("document not closed", qstr(e.Message));
    }
    try {
        document.clear();
    } catch (const uno::Exception &) {
    }
}

void OfficeCall::warn(const char *what, const QString &detail)
{
    qWarning().noquote() << "office:" << what << detail;
}
