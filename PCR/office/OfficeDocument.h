#pragma once
// Inside the office layer only (needs the UNO headers): the life of one
// document made from a template, as both report writers live it. Opening
// loads the template as a new document and lets the writer reach into it;
// saving stores it and closes it whatever came of the save; closing drops it
// unsaved; a request that failed anywhere is remembered until the next open.
// A writer's private part derives from this and says how it reaches into a
// loaded document (a sheet, a text) and lets go of it again.

#include "office/OfficeCall.h"

#include <QString>

#include <utility>

class OfficeDocument
{
public:
    virtual ~OfficeDocument() = default;

    // 0 when the document is ready; 1 to 3 as the writers' open(): no office,
    // no document loader, or the template did not open or is of the wrong
    // kind for the writer.
    int open(const QString &templatePath);
    // Stores the document at the path with the office's filter and keeps it
    // open. True only when the file was written now.
    bool store(const QString &path, const QString &filter);
    // Stores, then closes the document in either outcome.
    bool storeAndClose(const QString &path, const QString &filter);
    // Closes the document without saving; nothing happens when none is open.
    void drop();

    bool isOpen() const { return attached(); }

    // One guarded request on the open document; a failure is remembered.
    template <class Request>
    bool run(const char *what, Request &&request)
    {
        return OfficeCall::run(attached(), failed, what, std::forward<Request>(request));
    }

    // Reading back: an empty result on failure, nothing remembered.
    template <class Result, class Request>
    Result read(Request &&request) const
    {
        return OfficeCall::read<Result>(attached(), std::forward<Request>(request));
    }

    css::uno::Reference<css::lang::XComponent> document;
    bool failed = false;

protected:
    // Reaches into the just-loaded document; false when it is not of the
    // writer's kind (logged with the template's path).
    virtual bool attach(const QString &templatePath) = 0;
    // Lets go of every reference into the document before it is closed.
    virtual void detach() = 0;
    // Whether the writer has reached into an open document.
    virtual bool attached() const = 0;
};
