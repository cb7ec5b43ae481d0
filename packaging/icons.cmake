# The application's icon, drawn once as packaging/icons/<identifier>.svg: rendered to PNG at
# the sizes the desktop installs, and compiled into the host as its window icon.
find_program(MIREVO_RSVG_CONVERT rsvg-convert REQUIRED)
set(MIREVO_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/icons/${MIREVO_IDENTIFIER}.svg)
set(MIREVO_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(MIREVO_ICON_SIZES 16 32 48 64 128 256 512)
# _NET_WM_ICON carries every image as raw pixels; 512 px would add a megabyte to it.
set(MIREVO_WINDOW_ICON_SIZES 16 32 48 64 128 256)
set(MIREVO_ICON_SOURCE ${CMAKE_BINARY_DIR}/generated/app_icon_data.cpp)

set(MIREVO_ICON_PNGS "")
foreach(size IN LISTS MIREVO_ICON_SIZES)
  set(png ${MIREVO_ICON_DIR}/${size}x${size}/apps/${MIREVO_IDENTIFIER}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MIREVO_ICON_DIR}/${size}x${size}/apps
    COMMAND ${MIREVO_RSVG_CONVERT} --width ${size} --height ${size} --format png --output ${png} ${MIREVO_ICON_SVG}
    DEPENDS ${MIREVO_ICON_SVG}
    VERBATIM)
  list(APPEND MIREVO_ICON_PNGS ${png})
endforeach()

add_custom_command(
  OUTPUT ${MIREVO_ICON_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${MIREVO_ICON_SOURCE} -DICON_DIR=${MIREVO_ICON_DIR}
          -DNAME=${MIREVO_IDENTIFIER} "-DSIZES=${MIREVO_WINDOW_ICON_SIZES}"
          -P ${CMAKE_SOURCE_DIR}/packaging/embed_icons.cmake
  DEPENDS ${MIREVO_ICON_PNGS} ${CMAKE_SOURCE_DIR}/packaging/embed_icons.cmake
  COMMENT "Compiling the window icon into the host"
  VERBATIM)
add_custom_target(mirevo_icons DEPENDS ${MIREVO_ICON_PNGS} ${MIREVO_ICON_SOURCE})
