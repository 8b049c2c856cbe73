#pragma once
// The check the build runs on every payload block before it is embedded: the length the
// catalogue gives, and the facts by which a sound file of the block's format is recognised.
#include "payload/Catalogue.h"
#include "tools/payload/Bytes.h"

#include <string>

namespace vq {

constexpr size_t kGxtTableCount = 127;

// Empty when the block is sound; otherwise the first fact that does not hold.
std::string CheckBlock(const CatalogueEntry& entry, const Bytes& block);

}  // namespace vq
