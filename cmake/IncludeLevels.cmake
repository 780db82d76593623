# Checks that every include between source folders points down the layers.
#   cmake -DROOT=<source tree> -P IncludeLevels.cmake
# Each source folder is one library at one level. A file may include its own folder and folders of
# a lower level only, so no include runs upward and none closes a circle. tests/, bench/ and fuzz/
# are not checked: they may include anything.

cmake_minimum_required(VERSION 3.25)

set(levels
  "platform/core=0"   # Qt-free core of the platform: errors, fpu, ticks, random, the store
  "platform=1"        # Qt platform: application, error handler, form, frame, controls, canvas
  "ekran=2"           # Tekran_Form, the base of every full-size window
  "calc/core=3"       # Qt-free cores: number texts and criteria,
  "vish/core=3"       #   the diagram mathematics,
  "starcalc/core=3"   #   the star outline,
  "stability=3"       #   the exact analysis of a polynomial of any degree
  "figures/core=4"    # what the workbench's figures show, as data
  "settings/store=4"  # the settings store
  "report=5"          # the report texts and JSON of an analysis, no Qt
  "figures=5"         # the figures drawn on screen, printer and files
  "calc=5"            # windows: the calculators and their coefficient row,
  "vish=6"            #   the Vyshnegradsky windows,
  "settings=6"        #   the password lock and settings dialogs,
  "starcalc=6"        #   starcalc's window
  "shell=7"           # the splash, the main window, the menu and the run
  "cli=8"             # zelmar-cli
  "lab=8"             # zelmar-lab
  "web=9"             # the web page's bridge to the cores (built with emscripten)
)
# Folders that hold no library of the programs.
set(unchecked tests bench fuzz docs tools packaging cmake)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P IncludeLevels.cmake")
endif()

foreach(entry IN LISTS levels)
  string(REGEX MATCH "^([^=]+)=([0-9]+)$" _ "${entry}")
  set(level_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  list(APPEND folders ${CMAKE_MATCH_1})
endforeach()

set(faults "")
set(checked 0)

# A new source folder must be given its level, or its includes would go unchecked.
file(GLOB_RECURSE all_sources RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp")
foreach(source IN LISTS all_sources)
  get_filename_component(folder "${source}" DIRECTORY)
  string(REGEX MATCH "^[^/]+" top "${folder}")
  if(top IN_LIST unchecked OR top MATCHES "^build" OR top MATCHES "^[.]")
    continue()
  endif()
  if(NOT DEFINED level_${folder})
    list(APPEND faults "${source} lies in ${folder}, which has no level")
  endif()
endforeach()
foreach(folder IN LISTS folders)
  file(GLOB sources LIST_DIRECTORIES false "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    file(RELATIVE_PATH name "${ROOT}" "${source}")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
      set(included "${CMAKE_MATCH_1}")
      get_filename_component(target "${included}" DIRECTORY)
      if(target STREQUAL folder)
        continue()
      endif()
      if(target STREQUAL "")
        list(APPEND faults "${name} includes ${included} without its folder")
      elseif(NOT DEFINED level_${target})
        list(APPEND faults "${name} includes ${included} from ${target}, which has no level")
      elseif(NOT level_${target} LESS level_${folder})
        list(APPEND faults
             "${name} includes ${included}: ${folder} (level ${level_${folder}}) may only include lower levels, ${target} is level ${level_${target}}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the layers:\n  ${text}")
endif()
message(STATUS "${checked} files, every include points down")
