# Run by the install_check test (cmake -P): installs BUILD_DIR into a fresh PREFIX and checks
# that every file a desktop needs is there, each PNG icon has the size its folder promises,
# and the desktop entry and AppStream metadata pass their validators.
foreach(variable BUILD_DIR PREFIX APP_ID ICON_SIZES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CheckInstall.cmake needs -D ${variable}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed: ${result}")
endif()

set(desktop_file ${PREFIX}/share/applications/${APP_ID}.desktop)
set(metainfo_file ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml)
set(expected ${PREFIX}/bin/meteogram ${desktop_file} ${metainfo_file}
  ${PREFIX}/share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${path})
    message(SEND_ERROR "not installed: ${path}")
  endif()
endforeach()

# A PNG's width and height are the two big-endian 32-bit words at offset 16 (in IHDR).
foreach(size IN LISTS ICON_SIZES)
  set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  if(EXISTS ${icon})
    file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${header} 0 8 width_hex)
    string(SUBSTRING ${header} 8 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
      message(SEND_ERROR "${icon} is ${width}x${height}, its folder says ${size}x${size}")
    endif()
  endif()
endforeach()

function(validate tool)
  find_program(${tool}_program ${tool})
  if(NOT ${tool}_program)
    message(FATAL_ERROR "${tool} is missing: scripts/setup installs it")
  endif()
  execute_process(COMMAND ${${tool}_program} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " arguments)
    message(SEND_ERROR "${tool} ${arguments} failed:\n${output}")
  endif()
endfunction()

validate(desktop-file-validate ${desktop_file})
validate(appstreamcli validate --no-net ${metainfo_file})
