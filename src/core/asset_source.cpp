/*
 * Reads whole files into memory and serves assets from a root folder, returning nullopt when a
 * name is refused or a file cannot be read.
 */
#include "core/asset_source.h"

#include <fstream>
#include <iterator>

namespace zilofa {

std::optional<Bytes> readFileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

FolderAssetSource::FolderAssetSource(std::filesystem::path root)
    : m_root(std::move(root))
{}

std::optional<Bytes> FolderAssetSource::read(std::string_view path) const
{
    // Asset names are ours, but keep them inside the root all the same.
    const std::filesystem::path relative(path);
    if (relative.is_absolute()) return std::nullopt;
    // Parts are compared whole, so "a..b" passes, while "a/../b" is refused even though it would
    // stay inside the root.
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    return readFileBytes(m_root / relative);
}

} // namespace zilofa
