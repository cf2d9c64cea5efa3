#include "shell/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace shell {

namespace {

void initSodium()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("Biblioteka za šifre (libsodium) ne može da se pokrene");
}

// Argon2id with 19 MiB and two passes (OWASP's recommended minimum): the
// login costs the program 19 MiB for a moment instead of libsodium's
// "interactive" 64 MiB, which had set the peak of the whole start-up. A hash
// of other parameters still verifies and is replaced at the next login.
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 19 * 1024 * 1024;

} // namespace

QString HashPassword(const QString& password)
{
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              kOpsLimit, kMemLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("Nema dovoljno memorije za obradu šifre");
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QStringLiteral(crypto_pwhash_argon2id_STRPREFIX));
}

bool PasswordMatches(const QString& stored, const QString& typed)
{
    if (!IsPasswordHash(stored))
        return stored == typed;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size()))
        == 0;
}

bool NeedsRehash(const QString& stored)
{
    if (!IsPasswordHash(stored))
        return true;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) != 0;
}

} // namespace shell
