/*
 * Answers from the same shared table as GameQueryServices, so its CompareFileCRC switch governs
 * these queries too.
 */
#include "boot/packages/services/WechatQueryServices.h"

#include "boot/packages/services/BuiltinFileHelper.h"

bool WechatQueryServices::Query(const std::string& packageName, const std::string& fileName,
                                const std::string& fileCRC) {
    return BuiltinFileHelper::FileExists(packageName, fileName, fileCRC);
}
