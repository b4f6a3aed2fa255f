// The headset test: ALSA jack controls ("Headphone Jack", "Headset Mic Jack"
// ...) of every sound card. VALIDMANAGER_HEADSET=on|off decides on machines
// without jack controls, and overrides them when set.
#include <alsa/asoundlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/media/Media.h"

namespace vm::media {
namespace {

// -1: no jack control on this card; else 0/1.
int CardHeadphones(int card) {
    std::string name = "hw:" + std::to_string(card);
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, name.c_str(), SND_CTL_NONBLOCK) < 0) return -1;
    snd_ctl_elem_list_t* list = nullptr;
    snd_ctl_elem_list_malloc(&list);
    int result = -1;
    if (snd_ctl_elem_list(ctl, list) == 0) {
        unsigned count = snd_ctl_elem_list_get_count(list);
        if (snd_ctl_elem_list_alloc_space(list, count) == 0 && snd_ctl_elem_list(ctl, list) == 0) {
            for (unsigned i = 0; i < snd_ctl_elem_list_get_used(list); ++i) {
                const char* n = snd_ctl_elem_list_get_name(list, i);
                if (!n || !std::strstr(n, "Jack")) continue;
                if (!std::strstr(n, "Headphone") && !std::strstr(n, "Headset") && !std::strstr(n, "Front Headphone"))
                    continue;
                snd_ctl_elem_value_t* val = nullptr;
                snd_ctl_elem_value_malloc(&val);
                snd_ctl_elem_id_t* id = nullptr;
                snd_ctl_elem_id_malloc(&id);
                snd_ctl_elem_list_get_id(list, i, id);
                snd_ctl_elem_value_set_id(val, id);
                if (snd_ctl_elem_read(ctl, val) == 0) {
                    if (result < 0) result = 0;
                    if (snd_ctl_elem_value_get_boolean(val, 0)) result = 1;
                }
                snd_ctl_elem_id_free(id);
                snd_ctl_elem_value_free(val);
            }
        }
        snd_ctl_elem_list_free_space(list);
    }
    snd_ctl_elem_list_free(list);
    snd_ctl_close(ctl);
    return result;
}

}  // namespace

bool HeadsetOn() {
    if (const char* e = std::getenv("VALIDMANAGER_HEADSET")) {
        std::string v = e;
        if (v == "on" || v == "1" || v == "true") return true;
        if (v == "off" || v == "0" || v == "false") return false;
    }
    int card = -1;
    bool any = false;
    while (snd_card_next(&card) == 0 && card >= 0) {
        int r = CardHeadphones(card);
        if (r == 1) return true;
        if (r == 0) any = true;
    }
    (void)any;  // jack controls present and all unplugged, or none at all: no headset
    return false;
}

}  // namespace vm::media
