# Script mode: refuses an include in src/ that points up the layers.
#   -DSRC=<src folder> -DLAYERS=<layers, low to high, folders of one layer joined by commas>
#   -DSTAMP=<file touched when every include is in order>
# A file may include its own folder and any folder of a lower layer, always named from
# src/ ("presets/params.h"); folders of one layer do not include each other.
string(REPLACE "|" ";" layers "${LAYERS}")
set(rank 0)
foreach(layer IN LISTS layers)
  string(REPLACE "," ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(faults "")
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  if(NOT DEFINED rank_${folder})
    string(APPEND faults "\n  ${file}: the folder ${folder} has no layer")
    continue()
  endif()
  file(STRINGS ${SRC}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" target "${line}")
    string(REGEX MATCH "^[^/]+/" target_folder "${target}")
    string(REPLACE "/" "" target_folder "${target_folder}")
    if(target_folder STREQUAL "" OR NOT DEFINED rank_${target_folder})
      string(APPEND faults "\n  ${file}: \"${target}\" is not named from src/")
    elseif(NOT target_folder STREQUAL folder
           AND NOT rank_${target_folder} LESS rank_${folder})
      string(APPEND faults "\n  ${file}: \"${target}\" points up or across the layers")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes out of layer order (${LAYERS}):${faults}")
endif()
file(TOUCH ${STAMP})
