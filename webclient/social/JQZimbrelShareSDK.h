#pragma once
// The sign-in and share service over the social SDK stand-ins.
namespace zimbrel {

class JQZimbrelShareSDK {
public:
    JQZimbrelShareSDK() = default;
};

}  // namespace zimbrel
