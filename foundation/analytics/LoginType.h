#pragma once

// The account kinds a player can log in with.
enum class LoginType : int {
    TOURIST = 0,
    MAIL = 1,
    GOOGLE = 2,
    FACEBOOK = 3,
    DEVICE = 4,
    IOS = 5,
    UNKNOWN = 6,
};
