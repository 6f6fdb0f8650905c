/*
 * Exercises Ed25519 signing and checking, and the text form in which keys are stored. A published
 * vector ties Sign and Verify to the standard; fresh key pairs then show that a changed message,
 * signature or key is refused. The key text tests go through FormatKey and the two parsers, which
 * return an empty result for malformed text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/packages/format/Signature.h"

namespace packages {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Two digits make one byte: for i = 1 it reads characters 2 and 3, so "9d61" begins with 0x9d,
// 0x61. The text needs 64 digits; a shorter one makes substr or stoi throw.
std::array<std::uint8_t, 32> FromHex(std::string_view hex) {
    std::array<std::uint8_t, 32> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] =
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    return out;
}

// RFC 8032, section 7.1, test 1 (empty message).
constexpr std::string_view kSeed =
    "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
constexpr std::string_view kPublic =
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
constexpr std::string_view kSignature =
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
    "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b";

TEST(Signature, MatchesTheKnownVector) {
    const SignatureBytes signature = Sign(FromHex(kSeed), {});
    std::string hex;
    for (const std::uint8_t b : signature) {
        static constexpr char kDigits[] = "0123456789abcdef";
        // High half first, to match the digit order of the expected text.
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    EXPECT_EQ(hex, kSignature);
    EXPECT_TRUE(Verify(FromHex(kPublic), {}, signature));
}

TEST(Signature, RefusesAChangedMessageSignatureOrKey) {
    const KeyPair pair = GenerateKeyPair();
    const auto message = Bytes("{\"format\":1}");
    const SignatureBytes signature = Sign(pair.privateKey, message);
    EXPECT_TRUE(Verify(pair.publicKey, message, signature));

    auto changed = message;
    // Flips the lowest bit of the last byte, turning '}' (0x7D) into '|' (0x7C).
    changed.back() ^= 1;
    EXPECT_FALSE(Verify(pair.publicKey, changed, signature));

    SignatureBytes bent = signature;
    bent[10] ^= 0x40;
    EXPECT_FALSE(Verify(pair.publicKey, message, bent));
    // A signature one byte short gives false, not an exception.
    EXPECT_FALSE(Verify(pair.publicKey, message, std::span(signature).first(63)));
    EXPECT_FALSE(Verify(GenerateKeyPair().publicKey, message, signature));
}

TEST(Signature, SigningIsDeterministic) {
    const KeyPair pair = GenerateKeyPair();
    const auto message = Bytes("same bytes");
    // Ed25519 derives its per-signature value from the key and message, so no randomness enters.
    EXPECT_EQ(Sign(pair.privateKey, message), Sign(pair.privateKey, message));
}

TEST(Signature, KeyFilesRoundTripWithComments) {
    const KeyPair pair = GenerateKeyPair();
    // The line break inside the comment matters: the second line must be marked as a comment too,
    // or parsing would take it for key text.
    const std::string text = FormatKey(pair.publicKey, "Development key\nnever for release");
    EXPECT_EQ(text.substr(0, 2), "# ");
    EXPECT_EQ(ParsePublicKey(text), pair.publicKey);
    EXPECT_EQ(ParsePrivateKey(FormatKey(pair.privateKey)), pair.privateKey);
}

TEST(Signature, MalformedKeyTextGivesNothing) {
    const std::string good(kPublic);
    // Includes 63 and 65 digits, upper-case hex, two keys, and a comment after the key; comments
    // are accepted only ahead of it.
    for (const std::string& bad :
         {std::string(), std::string("# only a comment\n"), good.substr(0, 63), good + "0",
          std::string(64, 'g'), std::string(64, 'A'), good + "\n" + good, good + "\n# late\n"}) {
        EXPECT_FALSE(ParsePublicKey(bad).has_value()) << bad;
    }
    EXPECT_TRUE(ParsePublicKey("# c\r\n" + good + "\r\n").has_value());
}

}  // namespace
}  // namespace packages
