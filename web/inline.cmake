# Puts the page together: index.html.in with the style, the page's script and the worker (the
# emscripten module followed by worker.js) written into it, so one file carries everything.
#   cmake -DSOURCE=<web folder> -DMODULE=<zelmar_web.js> -DOUT=<index.html> -DVERSION=<x.y.z>
#         -P inline.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${SOURCE}/index.html.in" page)
file(READ "${SOURCE}/page.css" css)
file(READ "${SOURCE}/page.js" script)
file(READ "${MODULE}" module)
file(READ "${SOURCE}/worker.js" worker)
set(worker "${module}\n${worker}")

# A script element ends at the first "</script" in it, whatever quotes it stands in.
foreach(part script worker)
  string(TOLOWER "${${part}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the ${part} holds \"</script\" and cannot be inlined")
  endif()
endforeach()

# string(REPLACE) rather than configure_file: the scripts hold "@" and "${" of their own.
string(REPLACE "@ZELMAR_CSS@" "${css}" page "${page}")
string(REPLACE "@ZELMAR_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@ZELMAR_PAGE_JS@" "${script}" page "${page}")
string(REPLACE "@ZELMAR_WORKER@" "${worker}" page "${page}")
file(WRITE "${OUT}.tmp" "${page}")
file(SIZE "${OUT}.tmp" size)
# One file for a USB stick or a slow school network: the bound is part of the page's promise.
if(size GREATER 5242880)
  message(FATAL_ERROR "index.html is ${size} bytes, more than 5 MB")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
message(STATUS "index.html: ${size} bytes")
