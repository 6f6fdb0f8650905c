#pragma once

#include <optional>
#include <string_view>

#include "platform/packages/format/Manifest.h"

namespace packages {

// The fast path of the manifest reader: reads text in exactly the canonical form that
// WriteManifestJson writes (that form is what gets signed and shipped) without a general JSON
// parser. Nothing when the text departs from that form in any way, including strings with escapes,
// numbers out of their fields' ranges and ill-formed UTF-8; the general reader then reads it and
// reports what is wrong. What it accepts, the general reader would read to the same manifest.
// Values are not checked beyond their form (ReadManifestJson checks both paths' results alike).
std::optional<Manifest> ScanCanonicalManifest(std::string_view json);

}  // namespace packages
