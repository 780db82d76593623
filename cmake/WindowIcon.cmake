# zelmar_window_icon(target app): the program's picture from packaging/icons/<app>.svg, rendered
# at build time and compiled into the target as the resource ":/icons/<app>.png", so that the
# windows carry the icon of the desktop entry without an SVG plugin at run time.
find_program(ZELMAR_RSVG_CONVERT rsvg-convert)
if(NOT ZELMAR_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert renders the icons: apt-get install librsvg2-bin "
                      "(./tools/bootstrap.sh deps build installs it)")
endif()

function(zelmar_window_icon target app)
  set(svg ${PROJECT_SOURCE_DIR}/packaging/icons/${app}.svg)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/window-icon)
  add_custom_command(OUTPUT ${dir}/${app}.png
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                     COMMAND ${ZELMAR_RSVG_CONVERT} -w 64 -h 64 -o ${dir}/${app}.png ${svg}
                     DEPENDS ${svg} VERBATIM)
  qt_add_resources(${target} ${app}_window_icon PREFIX /icons BASE ${dir} FILES ${dir}/${app}.png)
endfunction()
