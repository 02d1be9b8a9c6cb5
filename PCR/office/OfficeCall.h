#pragma once
// Inside the office layer only (needs the UNO headers): one guarded request
// to the shared office process, and the helpers the documents share.
//
//   OfficeCall call;                  // arms the watchdog
//   doc->someRequest();               // ends in time, or the office is killed
//                                     // and the request throws
// Requests throw css::uno::Exception on failure; the documents catch them.

#include <QString>

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <rtl/ustring.hxx>

class OfficeCall
{
public:
    // Arms the watchdog for the request timeout, or for timeoutMs when given.
    explicit OfficeCall(int timeoutMs = 0);
    ~OfficeCall();
    OfficeCall(const OfficeCall &) = delete;
    OfficeCall &operator=(const OfficeCall &) = delete;

    // The desktop of the running office (OfficeProcess::ensureRunning first).
    static css::uno::Reference<css::frame::XDesktop2> desktop();

    static rtl::OUString str(const QString &text);
    static QString qstr(const rtl::OUString &text);
    static rtl::OUString fileUrl(const QString &path);

    // Opens the file as a new untitled document (a template is not changed),
    // hidden, macros off. Result as the documents' open(): 0, 1, 2 or 3.
    static int loadTemplate(const QString &path,
                            css::uno::Reference<css::lang::XComponent> &document);
    // Stores the document with the filter into a scratch file beside the path
    // and moves it over the path once it is complete. True when the file at
    // the path exists, is not empty and was written now.
    static bool store(const css::uno::Reference<css::lang::XComponent> &document,
                      const QString &path, const QString &filter);
    // Closes a document without saving; never throws.
    static void closeDocument(css::uno::Reference<css::lang::XComponent> &document);
    // Logs a failed request.
    static void warn(const char *what, const QString &detail);
};
