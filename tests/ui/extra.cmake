# The toolkit's tests read the installation folder's type definitions and skin, and run
# the demonstration (in the process and as a program on both displays).
add_dependencies(${target} hall_installation hall_ui_demo)
target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools/ui_demo/UiDemo.cpp ${PROJECT_SOURCE_DIR}/tools/ui_demo/StandardDemo.cpp)
target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools/ui_demo)
target_compile_definitions(${target} PRIVATE HALL_INSTALL_DIR="${HALL_INSTALL_DIR}"
  HALL_UI_DEMO="$<TARGET_FILE:hall_ui_demo>")
