#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zilofa {

using Bytes = std::vector<unsigned char>;

// Read-only access to the program's bundled assets by their path ("assets/questions/know.bin"). The
// program reads its Qt resources; tools and tests read a folder.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // The asset's bytes, or nothing when there is no such asset.
    virtual std::optional<Bytes> read(std::string_view path) const = 0;
};

// Assets as files under a root folder: the asset "assets/x.bin" is the file <root>/assets/x.bin.
class FolderAssetSource final : public AssetSource {
public:
    explicit FolderAssetSource(std::filesystem::path root);
    std::optional<Bytes> read(std::string_view path) const override;

private:
    std::filesystem::path m_root;
};

std::optional<Bytes> readFileBytes(const std::filesystem::path& file);

} // namespace zilofa
