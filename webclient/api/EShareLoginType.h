#pragma once
// The kind of the last sign-in: the numbers of the stored preference
// "LOGINPLATFORM" too.
//
// The class-wide value is JQZimbrelShareSDK::sdkLoginType (a reference to
// the variable here): the web client's sign-in fill sets ePhone, and the
// web client does not include the social folder (social uses api, not the
// reverse).
#include <cstdint>

namespace zimbrel {

enum class EShareLoginType : int32_t { eGuest = 0, eWeixin = 1, eWeibo = 2, ePhone = 3, eTwitter = 4, eFacebook = 5 };

// eGuest when the program starts; nothing in the native half reads it.
inline EShareLoginType g_sdkLoginType = EShareLoginType::eGuest;

}  // namespace zimbrel
