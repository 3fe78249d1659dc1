# One translation unit includes every public header of the platform layer, so headers
# that declare the same name twice, or need an include they lack, fail the build here.
file(GLOB platform_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/*/*.h)
set(all_headers "// Generated: every public header of platform/.\n#pragma once\n")
foreach(header ${platform_headers})
  string(APPEND all_headers "#include \"${header}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${dir}/AllPlatformHeaders.h CONTENT "${all_headers}")
target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${dir})
