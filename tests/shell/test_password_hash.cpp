// Program users' passwords: Argon2id hashes, and old plain values accepted
// until the login replaces them.

#include "shell/PasswordHash.h"

#include "schema/FreshSchema.h"

#include <QRegularExpression>

#include <sodium.h>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

TEST(PasswordHash, HashVerifiesOnlyItsPassword)
{
    const QString hash = shell::HashPassword(QStringLiteral("Šifra-7"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(shell::IsPasswordHash(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("Šifra")));
    EXPECT_LE(hash.size(), 255); // korisnici.Sifra
    EXPECT_TRUE(shell::PasswordMatches(hash, QStringLiteral("Šifra-7")));
    EXPECT_FALSE(shell::PasswordMatches(hash, QStringLiteral("sifra-7")));
    EXPECT_FALSE(shell::PasswordMatches(hash, QString()));
    // A value recognised as a hash must be verified as one and never compared as plain text, or
    // this call would match.
    EXPECT_FALSE(shell::PasswordMatches(hash, hash)); // the stored text is no password
    EXPECT_FALSE(shell::NeedsRehash(hash));
    // Each call draws a new salt, so equal passwords give different strings. Comparing two hashes
    // therefore cannot replace PasswordMatches.
    EXPECT_NE(shell::HashPassword(QStringLiteral("Šifra-7")), hash); // salted
}

TEST(PasswordHash, HashesOfFormerParametersStillVerifyAndAreReplaced)
{
    // The login's hash costs 19 MiB of memory, not libsodium's "interactive" 64.
    EXPECT_TRUE(shell::HashPassword(QStringLiteral("x")).startsWith(QStringLiteral("$argon2id$v=19$m=19456,t=2,p=1$")));
    // sodium_init returns 0 the first time and 1 when the library is already initialised, so both
    // count as success.
    ASSERT_GE(sodium_init(), 0);
    char former[crypto_pwhash_STRBYTES];
    const QByteArray typed = QStringLiteral("Šifra-7").toUtf8();
    // Builds a hash with a memory cost of 65536 KiB, which is 64 MiB, against the 19456 KiB
    // expected of HashPassword. Verification still works because the string carries its own
    // parameters and salt; only NeedsRehash looks at whether they are current.
    ASSERT_EQ(crypto_pwhash_str_alg(former, typed.constData(), static_cast<unsigned long long>(typed.size()),
                                    crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                    crypto_pwhash_ALG_ARGON2ID13),
              0);
    const QString stored = QString::fromLatin1(former);
    EXPECT_TRUE(stored.contains(QStringLiteral("m=65536")));
    EXPECT_TRUE(shell::PasswordMatches(stored, QStringLiteral("Šifra-7")));
    EXPECT_FALSE(shell::PasswordMatches(stored, QStringLiteral("Šifra-8")));
    EXPECT_TRUE(shell::NeedsRehash(stored));
}

TEST(PasswordHash, TheSeededAdministratorOpensWithTheFirstPasswordAtTheLoginsOwnCost)
{
    // A new installation's first login verifies this hash: at a cost above
    // the program's it sets the peak of the first start.
    static const QRegularExpression adminRow(QStringLiteral("\\(1, 'admin', '(\\$argon2id\\$[^']+)'"));
    // The pattern relies on the order and spacing of the first three values in the seed row, so
    // reformatting that script fails here before any password is checked.
    const QRegularExpressionMatch m = adminRow.match(schema::SchemaFileText(QStringLiteral("konfiguracija-seed.sql")));
    ASSERT_TRUE(m.hasMatch());
    const QString seeded = m.captured(1);
    // The seeded hash and kFirstPassword have to change together.
    EXPECT_TRUE(shell::PasswordMatches(seeded, shell::kFirstPassword));
    EXPECT_FALSE(shell::NeedsRehash(seeded)) << "the login would hash it again at another cost";
    static const QRegularExpression cost(QStringLiteral("^\\$argon2id\\$v=\\d+\\$(m=\\d+,t=\\d+,p=\\d+)\\$"));
    // Only memory, passes and parallelism are compared, since the salt and digest differ between
    // any two hashes.
    EXPECT_EQ(cost.match(seeded).captured(1).toStdString(),
              cost.match(shell::HashPassword(QStringLiteral("x"))).captured(1).toStdString());
}

TEST(PasswordHash, PlainValuesOfOldDatabases)
{
    struct Case {
        const char* stored;
        const char* typed;
        bool matches;
    };
    // Plain values must match exactly: neither a change of case nor a trailing blank is forgiven.
    const Case cases[] = {
        {"ana1", "ana1", true}, {"ana1", "ANA1", false}, {"ana1", "ana1 ", false}, {"", "", true}, {"", "x", false},
    };
    for (const Case& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(shell::PasswordMatches(stored, QString::fromUtf8(c.typed)), c.matches) << c.stored << "/" << c.typed;
        // Holds even when the typed password is wrong, because the answer depends on the stored
        // value alone; the match has to be checked separately.
        EXPECT_TRUE(shell::NeedsRehash(stored));
        EXPECT_FALSE(shell::IsPasswordHash(stored));
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
