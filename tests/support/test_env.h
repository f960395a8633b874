#pragma once
// Test helper: reading and changing this process's environment, the one the program's
// own code reads (on Windows the UTF-16 process environment, not the C library's copy).
#include <optional>
#include <string>

std::optional<std::string> get_env(const std::string& name);
// An empty value is kept as a set, empty variable.
void set_env(const std::string& name, const std::string& value);
void unset_env(const std::string& name);

// Sets an environment variable (or, given null, unsets it) for the object's life and puts
// the old value back afterwards.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name), old_(get_env(name)) {
        set(value ? std::optional<std::string>(value) : std::nullopt);
    }
    ~EnvVar() { set(old_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value)
            set_env(name_, *value);
        else
            unset_env(name_);
    }
    std::string name_;
    std::optional<std::string> old_;
};
