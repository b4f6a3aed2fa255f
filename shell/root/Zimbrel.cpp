#include "shell/root/Zimbrel.h"

namespace zimbrel {

void Zimbrel::OnDestroy() {
    if (GETINSTANCE == this) GETINSTANCE = nullptr;
}

}  // namespace zimbrel
