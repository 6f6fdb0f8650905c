#pragma once

// Handler targets shared by the event tests.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace eventtest {

// Records each call as "<name>.<method>" (with its arguments) in a shared log.
class Probe {
public:
    Probe(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(&log) {}

    const std::string& Name() const { return name_; }

    void OnCall() { log_->push_back(name_); }
    void OnInt(int value) { log_->push_back(name_ + ":" + std::to_string(value)); }
    void OnLong(std::int64_t value) { log_->push_back(name_ + ":L" + std::to_string(value)); }
    void OnText(const std::string& text) { log_->push_back(name_ + ":" + text); }
    void OnFail() {
        log_->push_back(name_);
        throw std::runtime_error("boom");
    }
    void OnFailInt(int) {
        log_->push_back(name_);
        throw std::runtime_error("boom");
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// A target that reports its own end, as engine objects do.
class Mortal {
public:
    explicit Mortal(std::vector<std::string>& log) : log_(&log) {}

    std::weak_ptr<const void> Lifetime() const { return token_; }
    void Destroy() { token_.reset(); }
    // A new object in the same place: same address, new lifetime.
    void Reborn() { token_ = std::make_shared<int>(0); }

    void OnInt(int value) { log_->push_back("mortal:" + std::to_string(value)); }

private:
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    std::vector<std::string>* log_;
};

class Base {
public:
    virtual ~Base() = default;
    virtual std::string Kind() const { return "base"; }
    void OnSelf(int) {}
};

class Derived : public Base {
public:
    std::string Kind() const override { return "derived"; }
};

}  // namespace eventtest
