# The program that the process and browser tests start.
add_executable(shell_child ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/child/ShellChild.cpp)
hall_target_options(shell_child)
add_dependencies(${target} shell_child)
target_compile_definitions(${target} PRIVATE HALL_SHELL_CHILD="$<TARGET_FILE:shell_child>")
