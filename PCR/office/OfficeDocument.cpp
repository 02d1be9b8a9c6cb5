/*
 * Runs a document from loading through storing to closing, with the derived writer hooking in
 * through attach() and detach(), and keeps a failed flag that only a new open() resets.
 */
#include "office/OfficeDocument.h"

int OfficeDocument::open(const QString &templatePath)
{
    drop();
    failed = false;
    const int result = OfficeCall::loadTemplate(templatePath, document);
    if (result != 0) {
        failed = true;
        return result;
    }
    if (!attach(templatePath)) {
        // The document is already loaded at this point, so it has to be closed again.
        drop();
        failed = true;
        return 3;
    }
    return 0;
}

bool OfficeDocument::store(const QString &path, const QString &filter)
{
    if (!attached()) {
        failed = true;
        return false;
    }
    const bool stored = OfficeCall::store(document, path, filter);
    if (!stored)
        failed = true;
    return stored;
}

bool OfficeDocument::storeAndClose(const QString &path, const QString &filter)
{
    const bool stored = store(path, filter);
    drop();
    return stored;
}

void OfficeDocument::drop()
{
    detach();
    OfficeCall::closeDocument(document);
}
