/*
 * Passes the package manager's query unchanged to the shared table, whose lookup itself consults
 * CompareFileCRC.
 */
#include "boot/packages/services/GameQueryServices.h"

#include "boot/packages/services/BuiltinFileHelper.h"

bool GameQueryServices::Query(const std::string& packageName, const std::string& fileName,
                              const std::string& fileCRC) {
    return BuiltinFileHelper::FileExists(packageName, fileName, fileCRC);
}
