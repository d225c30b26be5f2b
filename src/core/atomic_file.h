#pragma once

#include <filesystem>
#include <string_view>

namespace zilofa {

// Replaces a file's content as one step: the bytes go to a temporary file beside it, which is flushed
// to disk and then renamed over the old file. A crash at any moment leaves either the old file or the
// new one, never a mixture. Throws std::filesystem::filesystem_error on failure.
void writeFileAtomically(const std::filesystem::path& file, std::string_view content);

// The temporary file a write goes through (exposed so tests can leave one behind as a crash would).
std::filesystem::path atomicTemporaryOf(const std::filesystem::path& file);

} // namespace zilofa
