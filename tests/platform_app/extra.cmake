# The demonstration program, whose dialog of standard controls the display tests run
# and photograph on both displays.
add_dependencies(${target} hall_demo)
target_compile_definitions(${target} PRIVATE HALL_DEMO="$<TARGET_FILE:hall_demo>"
  HALL_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/${dir}/lsan.supp")
