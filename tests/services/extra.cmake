# The services' tests read the installation the build assembles (GBK scripts, the hall's
# type definitions, the skin) and run the client against the demo hall in the process.
target_compile_definitions(test_services PRIVATE HALL_INSTALL_DIR="${HALL_INSTALL_DIR}")
add_dependencies(test_services hall_installation)
