# Writes the package manifest "Config/project.manifest" of the staged package.
#   cmake -DSTAGE=<staged package> -DSETTINGS=<package settings.json>
#         -DVERSION=<major.minor.patch> -DASSETS=<a;b;c> -P GenerateManifest.cmake
# Every asset is listed as one object {"<path>": {"md5": "<md5>"}}, in the
# given order; an asset missing from the staged package stops the build.
# The URL keys come from the "manifest" object of the package settings file
# (no values in the repository: the keys are written empty).
cmake_minimum_required(VERSION 3.25)
foreach(v STAGE SETTINGS VERSION ASSETS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "GenerateManifest: ${v} is not set")
  endif()
endforeach()

set(settings "{}")
if(EXISTS "${SETTINGS}")
  file(READ "${SETTINGS}" settings)
endif()

set(out "{}")
string(JSON out SET "${out}" "version" "\"${VERSION}\"")
set(assets "[]")
set(i 0)
foreach(a IN LISTS ASSETS)
  if(NOT EXISTS "${STAGE}/${a}")
    message(FATAL_ERROR "GenerateManifest: the staged package has no ${a}")
  endif()
  file(MD5 "${STAGE}/${a}" md5)
  string(JSON assets SET "${assets}" ${i} "{\"${a}\": {\"md5\": \"${md5}\"}}")
  math(EXPR i "${i} + 1")
endforeach()
string(JSON out SET "${out}" "assets" "${assets}")

foreach(key serverUrl serverUrl_en audioPlayUrl audioPlayUrl_en remoteVersionUrl remoteVersionUrl_en
            courseDownUrl courseDownUrl_en)
  string(JSON value ERROR_VARIABLE missing GET "${settings}" "manifest" "${key}")
  if(missing)
    set(value "")
  endif()
  # The value is written as a JSON text: quotes and backslashes escaped.
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(JSON out SET "${out}" "${key}" "\"${value}\"")
endforeach()

set(target "${STAGE}/Config/project.manifest")
set(tmp "${target}.tmp")
file(WRITE "${tmp}" "${out}\n")
file(RENAME "${tmp}" "${target}")
