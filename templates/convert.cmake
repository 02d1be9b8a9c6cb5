# cmake -DSOFFICE=... -DOUT=... -DPROFILE=... -DSPREADSHEETS=a;b -DDOCUMENTS=c;d -P convert.cmake
# Converts the flat ODF sources into .xlt / .dot in OUT with an office profile
# of its own, bounded in time, and fails the build when a template is missing.
file(MAKE_DIRECTORY ${OUT})
set(jobs "xlt:MS Excel 97 Vorlage/Template|SPREADSHEETS|xlt" "dot:MS Word 97 Vorlage|DOCUMENTS|dot")
foreach(job ${jobs})
  string(REPLACE "|" ";" parts "${job}")
  list(GET parts 0 filter)
  list(GET parts 1 variable)
  list(GET parts 2 extension)
  set(expected)
  foreach(source ${${variable}})
    get_filename_component(stem ${source} NAME_WE)
    # A conversion cut short (a full disk, a killed build) leaves the
    # office's lock file behind, and the office then refuses to write there.
    file(REMOVE ${OUT}/${stem}.${extension} "${OUT}/.~lock.${stem}.${extension}#")
    list(APPEND expected ${OUT}/${stem}.${extension})
  endforeach()
  execute_process(
    COMMAND ${SOFFICE} -env:UserInstallation=file://${PROFILE} --headless --invisible --norestore
            --nologo --nolockcheck --convert-to ${filter} --outdir ${OUT} ${${variable}}
    TIMEOUT 300 RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  foreach(file ${expected})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "Template ${file} was not made (${result}):\n${output}")
    endif()
    file(SIZE ${file} size)
    if(size EQUAL 0)
      message(FATAL_ERROR "Template ${file} is empty:\n${output}")
    endif()
  endforeach()
endforeach()
