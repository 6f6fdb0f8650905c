/*
 * Names the opaque colours the console draws with; ColliderTint picks between White and Grey.
 */
#pragma once

#include "platform/engine/math/Color.h"

namespace DebugSystem::DebugColors {

inline constexpr engine::Color White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color Grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr engine::Color Orange{1.0f, 0.5f, 0.0f, 1.0f};
inline constexpr engine::Color Red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr engine::Color Magenta{1.0f, 0.0f, 1.0f, 1.0f};
// Not pure yellow: the channels are 255, 235 and 4 out of 255.
inline constexpr engine::Color Yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr engine::Color Cyan{0.0f, 1.0f, 1.0f, 1.0f};

}  // namespace DebugSystem::DebugColors
