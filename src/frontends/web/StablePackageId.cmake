# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DJS=gorbin.js -DDATA=gorbin.data -P StablePackageId.cmake
# Emscripten's file packager names the data package in gorbin.js with a random UUID, which only
# its IndexedDB cache reads (the page does not use it). A name made from the data's own hash
# keeps the same build making the same gorbin.js, and so the same zip.
file(READ "${JS}" js)
file(MD5 "${DATA}" hash)
string(REGEX REPLACE "^(........)(....)(....)(....)(............)$" "\\1-\\2-\\3-\\4-\\5" id "${hash}")
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${id}\"" stable "${js}")
if(NOT stable STREQUAL js)
  file(WRITE "${JS}" "${stable}")
endif()
