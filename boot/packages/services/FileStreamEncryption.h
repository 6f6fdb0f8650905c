#pragma once

#include "platform/assets/EncryptionService.h"

// Build time: stores package files whose bundle name holds "_gameres_audio" scrambled (the form
// BundleStream reads); leaves every other file plain.
class FileStreamEncryption : public assets::EncryptionService {
public:
    assets::EncryptResult Encrypt(const assets::EncryptFileInfo& fileInfo) override;
};
