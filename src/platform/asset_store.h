#pragma once

#include "core/asset_source.h"

namespace zilofa {

// The program's bundled assets, compiled in as Qt resources under ":/" ("assets/questions/know.bin"
// is ":/assets/questions/know.bin").
class QtResourceAssetSource final : public AssetSource {
public:
    std::optional<Bytes> read(std::string_view path) const override;
};

} // namespace zilofa
