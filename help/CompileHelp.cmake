# Compiles the help project into a CHM file; run with cmake -P.
#   -DCHMCMD=<chmcmd> -DSOURCE_DIR=<help sources> -DWORK_DIR=<scratch> -DOUTPUT=<help.chm>
#
# The sources are kept in UTF-8. CHM viewers decode the contents and the
# index by the project's language (0x804, simplified Chinese), so the
# compiled copies are converted to GBK first; a character GBK cannot hold
# fails the build instead of turning into garbage in the viewer.
#
# chmcmd exits with 0 on a missing project and only warns about pages or
# links it cannot find, so its output is checked as well as its exit code.

foreach(var CHMCMD SOURCE_DIR WORK_DIR OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CompileHelp.cmake: ${var} not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

file(GLOB sources "${SOURCE_DIR}/*.html" "${SOURCE_DIR}/*.hhc" "${SOURCE_DIR}/*.hhk"
                  "${SOURCE_DIR}/*.hhp" "${SOURCE_DIR}/*.css")
set(project "")
foreach(source ${sources})
  get_filename_component(name "${source}" NAME)
  if(name MATCHES "\\.hhp$")
    set(project "${name}")
  endif()
  execute_process(
    COMMAND sed "s/charset=utf-8/charset=gbk/I" "${source}"
    COMMAND iconv -f UTF-8 -t GBK
    OUTPUT_FILE "${WORK_DIR}/${name}"
    RESULTS_VARIABLE results
    ERROR_VARIABLE errors)
  foreach(result ${results})
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "help: cannot convert ${name} to GBK: ${errors}")
    endif()
  endforeach()
endforeach()
if(project STREQUAL "")
  message(FATAL_ERROR "help: no .hhp project in ${SOURCE_DIR}")
endif()

execute_process(
  COMMAND "${CHMCMD}" "${project}"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
set(log "${output}${errors}")
if(NOT result EQUAL 0 OR log MATCHES "[Ww]arning|[Ee]rror|[Ee]xception|Can't|[Uu]nable")
  message(FATAL_ERROR "help: chmcmd failed (exit ${result}):\n${log}")
endif()

file(STRINGS "${WORK_DIR}/${project}" compiled REGEX "^Compiled file=")
string(REGEX REPLACE "^Compiled file=" "" compiled "${compiled}")
set(chm "${WORK_DIR}/${compiled}")
if(NOT EXISTS "${chm}")
  message(FATAL_ERROR "help: chmcmd wrote no ${compiled}:\n${log}")
endif()
file(READ "${chm}" magic LIMIT 4 HEX)
if(NOT magic STREQUAL "49545346")  # "ITSF"
  message(FATAL_ERROR "help: ${compiled} is not a CHM file")
endif()
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy "${chm}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help: cannot copy ${compiled} to ${OUTPUT}")
endif()
