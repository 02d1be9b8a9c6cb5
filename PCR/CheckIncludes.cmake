# Fails when a source of the program, its tests or its tools includes a
# header by a relative path. The include roots decide which layer may see
# which; "../" would walk round them, and a test or tool that reaches a header
# that way depends on where it happens to lie rather than on what it links.
#   cmake -DSOURCE_ROOT=<source folder> [-DSTAMP=<file>] -P CheckIncludes.cmake
# Reads PCR/, tests/ and tools/ below the source folder, but not the check's
# own test fixture, which holds such includes on purpose.
set(fixture tests/support/relative-include)
set(sources "")
foreach(folder PCR tests tools)
  if(IS_DIRECTORY ${SOURCE_ROOT}/${folder})
    file(GLOB_RECURSE found RELATIVE ${SOURCE_ROOT}
      ${SOURCE_ROOT}/${folder}/*.h ${SOURCE_ROOT}/${folder}/*.cpp)
    list(SORT found)
    list(APPEND sources ${found})
  endif()
endforeach()
list(FILTER sources EXCLUDE REGEX "^${fixture}/")
set(offences "")
foreach(source ${sources})
  file(STRINGS ${SOURCE_ROOT}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*\\.\\.[/\\\\][^\">]*)[\">]")
      string(APPEND offences "\n  ${source}:${number}: #include \"${CMAKE_MATCH_1}\"")
    endif()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "Relative includes get round the layers; name the header with its folder "
    "(\"core/Tool.h\") and let the library's links decide what it may see:${offences}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
