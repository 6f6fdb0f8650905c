/*
 * Makes and checks Ed25519 signatures through OpenSSL and converts keys to and from text. Raw key
 * arrays become OpenSSL handles inside each call and are freed on every way out, so no state
 * outlives a call. Key generation and signing throw on failure, while verifying answers false and
 * parsing answers nullopt. Public and private keys share one text form and one parser, so the text
 * does not tell which kind it holds.
 */
#include "platform/packages/format/Signature.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "platform/engine/Exceptions.h"

namespace packages {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};
using KeyHandle = std::unique_ptr<EVP_PKEY, KeyFree>;
using ContextHandle = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// OpenSSL derives the public half from the seed, so signing needs no public key.
KeyHandle PrivateKeyOf(const PrivateKey& seed) {
    KeyHandle key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
    if (!key) throw engine::Exception("Ed25519: the private key cannot be used");
    return key;
}

// Uppercase digits give -1 too, so a key has only one accepted spelling.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Goes line by line. Blank lines are skipped anywhere and trailing white space is dropped, so CRLF
// files parse, but an indented key fails the length check. A second key line gives nullopt, and so
// does text without a key, since `key` is then never set.
std::optional<std::array<std::uint8_t, 32>> ParseKey(std::string_view text) {
    std::optional<std::array<std::uint8_t, 32>> key;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.front() == '#') {
            if (key) return std::nullopt;  // comments come before the key only
            continue;
        }
        if (key || line.size() != 64) return std::nullopt;
        std::array<std::uint8_t, 32> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const int high = HexValue(line[2 * i]);
            const int low = HexValue(line[2 * i + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            // For example, "a3" gives 10 * 16 + 3 = 163.
            bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
        }
        key = bytes;
    }
    return key;
}

}  // namespace

KeyPair GenerateKeyPair() {
    KeyHandle key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key) throw engine::Exception("Ed25519: key generation failed");
    KeyPair pair{};
    // The sizes go in as the room available and come back as the bytes written, hence the
    // comparison afterwards.
    std::size_t publicSize = pair.publicKey.size();
    std::size_t privateSize = pair.privateKey.size();
    if (EVP_PKEY_get_raw_public_key(key.get(), pair.publicKey.data(), &publicSize) != 1 ||
        EVP_PKEY_get_raw_private_key(key.get(), pair.privateKey.data(), &privateSize) != 1 ||
        publicSize != pair.publicKey.size() || privateSize != pair.privateKey.size())
        throw engine::Exception("Ed25519: the generated key cannot be read");
    return pair;
}

SignatureBytes Sign(const PrivateKey& seed, std::span<const std::uint8_t> message) {
    const KeyHandle key = PrivateKeyOf(seed);
    const ContextHandle context(EVP_MD_CTX_new());
    SignatureBytes signature{};
    std::size_t size = signature.size();
    // Ed25519 hashes internally, so the digest argument stays null and the message must be passed
    // in one call; OpenSSL offers no update and final steps for it.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature.data(), &size, message.data(), message.size()) !=
            1 ||
        size != signature.size())
        throw engine::Exception("Ed25519: signing failed");
    return signature;
}

bool Verify(const PublicKey& publicKey, std::span<const std::uint8_t> message,
            std::span<const std::uint8_t> signature) {
    if (signature.size() != SignatureBytes{}.size()) return false;
    const KeyHandle key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
    const ContextHandle context(EVP_MD_CTX_new());
    // A key or context that OpenSSL cannot make reads as a failed check, so callers cannot tell it
    // from a wrong signature.
    if (!key || !context) return false;
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // OpenSSL may return 0 or a negative value on failure; testing for anything but 1 would let an
    // error pass as a match.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(),
                            message.size()) == 1;
}

std::optional<PublicKey> ParsePublicKey(std::string_view text) {
    return ParseKey(text);
}

std::optional<PrivateKey> ParsePrivateKey(std::string_view text) {
    return ParseKey(text);
}

// Every line of `comment` gets its own "# ", so "a\nb" becomes two comment lines and the parser
// still finds just one key. The comment goes first because the parser refuses one after the key.
std::string FormatKey(std::span<const std::uint8_t, 32> key, std::string_view comment) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    while (!comment.empty()) {
        const std::size_t end = comment.find('\n');
        out += "# ";
        out += comment.substr(0, end);
        out += '\n';
        comment = end == std::string_view::npos ? std::string_view{} : comment.substr(end + 1);
    }
    for (const std::uint8_t byte : key) {
        // High half first: 0xA3 is written as "a3", the order ParseKey reads.
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    out += '\n';
    return out;
}

}  // namespace packages
