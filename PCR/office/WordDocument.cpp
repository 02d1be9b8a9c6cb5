#include "office/WordDocument.h"

// Interim: the office layer is being built; every document fails to open.
struct WordDocument::Private {};

WordDocument::WordDocument() : d(new Private) {}
WordDocument::~WordDocument() = default;
int WordDocument::open(const QString &) { return 1; }
bool WordDocument::gotoBookmark(const QString &) { return false; }
bool WordDocument::setBookmarkText(const QString &, const QStringList &) { return true; }
void WordDocument::insertRows(int) {}
void WordDocument::typeText(const QString &) {}
void WordDocument::typeTextWithSubscript(const QString &, const QString &) {}
void WordDocument::toggleSubscriptAndType(const QString &) {}
void WordDocument::moveRight(int) {}
int WordDocument::exportPdf(const QString &) { return 1; }
bool WordDocument::saveAndClose(const QString &) { return false; }
void WordDocument::close() {}
bool WordDocument::failed() const { return true; }
bool WordDocument::isOpen() const { return false; }
bool WordDocument::hasBookmark(const QString &) const { return false; }
QString WordDocument::bookmarkText(const QString &) const { return {}; }
QString WordDocument::documentText(bool) const { return {}; }
int WordDocument::tableCount() const { return 0; }
QVector<QStringList> WordDocument::tableCells(int) const { return {}; }
