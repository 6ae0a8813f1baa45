# Embeds text files (shader sources) in a C++ source at build time.
#   cmake -DOUTPUT=<file.cpp> -DNAMESPACE=<ns> -DFILES="NAME=path,NAME=path" -P embed_text.cmake
# Each file becomes `extern const char* const NAME` in the namespace. A line
# `#include "other.glsl"` is replaced by that file's text (relative to the
# including file), so shared pieces are written once.

function(tw_read_with_includes path out_var)
  get_filename_component(dir "${path}" DIRECTORY)
  file(READ "${path}" text)
  string(REGEX MATCHALL "#include \"[^\"]+\"\n" directives "${text}")
  foreach(directive IN LISTS directives)
    string(REGEX REPLACE "#include \"([^\"]+)\"\n" "\\1" name "${directive}")
    tw_read_with_includes("${dir}/${name}" inner)
    string(REPLACE "${directive}" "${inner}" text "${text}")
  endforeach()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

set(body "// Generated from the shader sources at build time; edit those, not this.\n")
string(APPEND body "namespace ${NAMESPACE} {\n")
string(REPLACE "," ";" entries "${FILES}")
foreach(entry IN LISTS entries)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  tw_read_with_includes("${path}" text)
  string(APPEND body "extern const char* const ${name};\nconst char* const ${name} = R\"glsl(${text})glsl\";\n")
endforeach()
string(APPEND body "}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
