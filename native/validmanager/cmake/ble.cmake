# The Bluetooth family: BlueZ over D-Bus through sdbus-c++ (engine layer only;
# the core's light protocol needs nothing).
find_package(sdbus-c++ REQUIRED)
target_link_libraries(validmanager_objects PUBLIC SDBusCpp::sdbus-c++)
