/*
 * Makes a randomly named folder under the system's temporary path and deletes it with its contents
 * on destruction, and reads whole files as bytes.
 */
#include "ScratchDir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

ScratchDir::ScratchDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "textout-test-" << std::hex << random() << random();
        const std::filesystem::path candidate = std::filesystem::temp_directory_path() / name.str();
        // False means that the name already exists, so another is tried.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch folder");
}

ScratchDir::~ScratchDir() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Binary mode keeps CR LF as it stands; a file that cannot be opened reads as empty.
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
