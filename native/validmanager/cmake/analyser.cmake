# The analyser family: FFTW (single precision) for the spectra, aubio for
# the reference pitch tracker the benchmarks compare against.
pkg_check_modules(VM_FFTW3F REQUIRED IMPORTED_TARGET GLOBAL fftw3f)
pkg_check_modules(VM_AUBIO REQUIRED IMPORTED_TARGET GLOBAL aubio)
target_link_libraries(validmanager_core PUBLIC PkgConfig::VM_FFTW3F)
