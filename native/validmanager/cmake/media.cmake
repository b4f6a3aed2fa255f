# Media family: MP3 decode (libmpg123), MP3 encode (LAME), tempo (SoundTouch),
# WAV files (libsndfile), resampling (libsoxr) in the core; capture/output (SDL2) and the headset
# jack controls (ALSA) in the library.
pkg_check_modules(VM_MEDIA_CORE REQUIRED IMPORTED_TARGET libmpg123 lame soundtouch sndfile soxr)
pkg_check_modules(VM_MEDIA_DEV REQUIRED IMPORTED_TARGET sdl2 alsa)
target_link_libraries(validmanager_core PUBLIC PkgConfig::VM_MEDIA_CORE)
target_link_libraries(validmanager_objects PUBLIC PkgConfig::VM_MEDIA_DEV)
