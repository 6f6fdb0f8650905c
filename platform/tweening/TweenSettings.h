#pragma once

namespace tweening {

// Integer values are stored with scenes: never renumber.
enum class LoopType : int {
    Restart = 0,      // every cycle starts again from the start value
    Yoyo = 1,         // cycles alternate forwards and backwards
    Incremental = 2,  // every cycle goes on from the end of the last one by the same change
};

// When the manager advances a tween.
enum class UpdateType : int {
    Normal = 0,  // each frame
    Late = 1,    // after each frame's regular work
    Fixed = 2,   // each fixed (physics) step, by the fixed step length
    Manual = 3,  // only by ManualUpdate
};

enum class RotateMode : int {
    Fast = 0,           // the shortest way, never more than one turn
    FastBeyond360 = 1,  // the full difference of the Euler angles, whole turns included
    WorldAxisAdd = 2,   // the value is a rotation added about the world axes
    LocalAxisAdd = 3,   // the value is a rotation added about the object's own axes
};

}  // namespace tweening
