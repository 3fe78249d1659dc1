# Screenshots of every control family under the headless display land beside the tests.
set(HALL_CONTROL_SHOTS ${CMAKE_BINARY_DIR}/screenshots/controls)
file(MAKE_DIRECTORY ${HALL_CONTROL_SHOTS})
target_compile_definitions(${target} PRIVATE HALL_CONTROL_SHOTS="${HALL_CONTROL_SHOTS}")
