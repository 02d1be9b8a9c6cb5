# Configures a scratch build folder with the Makefile generator and builds the
# forms of every layer there (cmake -DSOURCE_ROOT=... -DBUILD_DIR=...
# -DCXX=... -P CheckMakefileForms.cmake). Make, unlike Ninja, makes no folder
# for a build step's output, so a step that writes into a folder nothing else
# made fails there first. Only the forms are built: cheap, and the first
# steps that write into a folder of their own.
file(REMOVE_RECURSE ${BUILD_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_ROOT} -B ${BUILD_DIR} -G "Unix Makefiles"
                        -DCMAKE_CXX_COMPILER=${CXX} -DBUILD_TESTING=OFF
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Configuring ${BUILD_DIR} with Unix Makefiles failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target pcr_forms RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Building the forms with Unix Makefiles failed")
endif()
file(GLOB_RECURSE forms RELATIVE ${SOURCE_ROOT}/PCR ${SOURCE_ROOT}/PCR/*.ui)
file(GLOB_RECURSE headers ${BUILD_DIR}/PCR/*_forms/ui_*.h)
list(LENGTH forms form_count)
list(LENGTH headers header_count)
if(NOT form_count EQUAL header_count)
  message(FATAL_ERROR "${form_count} forms, but ${header_count} headers made from them")
endif()
message(STATUS "All ${form_count} forms built with Unix Makefiles")
file(REMOVE_RECURSE ${BUILD_DIR})
