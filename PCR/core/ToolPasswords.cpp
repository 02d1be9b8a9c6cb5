#include "core/Tool.h"

#include <sodium.h>

#include <mutex>

namespace Tool {

namespace {

void ensureSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            qFatal("libsodium could not be initialised");
    });
}

// Production hashes cost about 0.2 s each; test programs, which hash
// thousands of times, ask for the cheapest parameters libsodium allows.
bool g_fastHashing = false;

} // namespace

QString hashPassword(const QString &plain)
{
    ensureSodium();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          g_fastHashing ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          g_fastHashing ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool isHashedPassword(const QString &stored)
{
    if (!stored.startsWith(QLatin1String("$argon2")))
        return false;
    ensureSodium();
    // -1 means the text is not a well-formed Argon2 string.
    return crypto_pwhash_str_needs_rehash(stored.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool checkPassword(QString typed, QString stored)
{
    // An empty stored value (no answer was ever set) matches nothing.
    if (stored.isEmpty())
        return false;
    if (!isHashedPassword(stored))
        return typed == stored;
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(stored.toLatin1().constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

void setFastPasswordHashingForTests(bool fast)
{
    g_fastHashing = fast;
}

} // namespace Tool
