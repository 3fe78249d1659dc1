# The room tests read the installation's type definitions and skin images as the
# program finds them, so the installation folder is assembled first.
target_compile_definitions(test_room PRIVATE HALL_INSTALL_DIR="${HALL_INSTALL_DIR}")
add_dependencies(test_room hall_installation)
