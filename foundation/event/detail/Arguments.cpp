/*
 * Builds the error for an argument that no conversion fits, naming the type the sender passed
 * instead of its box.
 */
#include "foundation/event/detail/Arguments.h"

namespace EventDispatcher::detail {

std::string BoxedTypeName(const std::any& box) {
    if (!box.has_value()) return "(empty)";
    // The box's own type would be the wrapper, so the type recorded at boxing is read.
    if (const auto* boxed = std::any_cast<BoxedPointer>(&box)) return TypeName(*boxed->type);
    if (const auto* boxed = std::any_cast<BoxedShared>(&box)) {
        return "std::shared_ptr of " + TypeName(*boxed->pointer.type);
    }
    return TypeName(box.type());
}

void ThrowNotConvertible(const std::any& box, std::size_t position,
                         const std::string& parameterType) {
    // Positions count from zero; position 0 is reported as argument 1.
    throw engine::InvalidCastError("argument " + std::to_string(position + 1) + " of type " +
                                   BoxedTypeName(box) + " does not convert to " + parameterType);
}

}  // namespace EventDispatcher::detail
