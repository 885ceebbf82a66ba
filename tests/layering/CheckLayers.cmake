# Checks every #include "folder/..." under a source tree against the layers
# of the architecture notes: dependencies point downwards only, and the rules
# and profile use nothing of the engine or of any layer above. Run by CTest:
#   cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake
# Prints every include that breaks the table and fails when there is one.

cmake_minimum_required(VERSION 3.25)

# ---- The layer table: the folders of each layer, and the layers it may use.
set(layers app services gameplay rules engine)
set(folders_app app)
set(folders_services ads analytics shell eventlog notifications)
set(folders_gameplay gameplay presentation)
set(folders_rules board data profile)
# The platform layer: frame loop, scene, tasks, touch input, the store and
# the audio back end.
set(folders_engine engine tasks input store audio)
set(uses_app app services gameplay rules engine)
set(uses_services services gameplay rules engine)
set(uses_gameplay gameplay rules engine)
set(uses_rules rules)
set(uses_engine engine)

# Headers every layer may include: they use the standard library only (the
# check below makes sure of it). Logging, the asset-loader and store
# interfaces, task results, the shared utilities, the process-state
# registry, and the loader of libraries opened when first needed.
set(shared_headers
  data/AssetLoader.h data/LoadedLibrary.h data/Log.h data/ProcessState.h data/TaskResult.h data/Tools.h
  profile/PreferencesStore.h)
# ----

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers: pass -DSOURCE_DIR=<the src folder>")
endif()

function(layer_of folder out)
  set(${out} "" PARENT_SCOPE)
  foreach(layer ${layers})
    if(folder IN_LIST folders_${layer})
      set(${out} ${layer} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.cpp)
list(SORT files)
set(problems 0)
set(checked 0)
foreach(file ${files})
  string(REGEX REPLACE "/.*" "" folder "${file}")
  if(folder STREQUAL file)
    continue()  # a file at the top of the tree belongs to no layer
  endif()
  layer_of(${folder} layer)
  if(NOT layer)
    message("${file}: the folder \"${folder}\" is in no layer of the table")
    math(EXPR problems "${problems} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "/")
      continue()  # a header next to the file
    endif()
    math(EXPR checked "${checked} + 1")
    string(REGEX REPLACE "/.*" "" target "${header}")
    set(shared FALSE)
    if(header IN_LIST shared_headers)
      set(shared TRUE)
    endif()
    if(file IN_LIST shared_headers AND NOT shared)
      message("${file}: a header every layer may include must use only other such headers, not \"${header}\"")
      math(EXPR problems "${problems} + 1")
      continue()
    endif()
    if(shared)
      continue()
    endif()
    layer_of(${target} target_layer)
    if(NOT target_layer)
      if(EXISTS ${SOURCE_DIR}/${header})
        message("${file}: includes \"${header}\", whose folder is in no layer of the table")
        math(EXPR problems "${problems} + 1")
      endif()
      continue()  # a library's own header
    endif()
    if(NOT target_layer IN_LIST uses_${layer})
      message("${file}: the ${layer} layer includes \"${header}\" of the ${target_layer} layer")
      math(EXPR problems "${problems} + 1")
    endif()
  endforeach()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "CheckLayers: ${problems} include(s) break the layer table")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "CheckLayers: no include of the source tree was checked")
endif()
message(STATUS "CheckLayers: ${checked} includes follow the layer table")
