#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "core/asset_source.h"

namespace zilofa {

// The category banks ship sealed: AES-256-GCM, the 12-byte nonce first, the 16-byte tag last, no
// associated data. Opening checks that the asset is ours and whole.
class QuestionSealException : public std::runtime_error {
public:
    explicit QuestionSealException(const std::string& message)
        : std::runtime_error("QuestionSealException: " + message)
        , m_message(message)
    {}
    const std::string& message() const { return m_message; }

private:
    std::string m_message;
};

using SealKey = std::array<unsigned char, 32>;

// The program's key, put together at run time from two tables generated from the build setting
// ZILOFA_SEAL_KEY, so that it never sits whole in the binary.
SealKey questionSealKey();

// The bank text inside a sealed asset. Throws QuestionSealException: "too short", "seal does not
// match", or a message for any other failure (including plaintext that is not strict UTF-8).
std::string openQuestionSeal(const Bytes& sealed);
std::string openQuestionSeal(const Bytes& sealed, const SealKey& key);

// Seals a bank text with a fresh random nonce. Used by the build's sealing tool.
Bytes sealQuestions(const std::string& text, const SealKey& key);

} // namespace zilofa
