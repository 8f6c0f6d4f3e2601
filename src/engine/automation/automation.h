#pragma once
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace eng {

class Engine;

// Drives the running game from a script of steps, one per line, and dumps its state as JSON.
// Game code adds its own steps and dump fields.
class Automation {
public:
    // A step gets the engine it runs on and its words after the step name; it returns an error
    // text, empty when fine.
    using Step = std::function<std::string(Engine& e, const std::vector<std::string>& args)>;
    using Field = std::function<nlohmann::json()>;

    static Automation& instance();
    void addStep(const std::string& name, Step step, const std::string& usage = "");
    void addDumpField(const std::string& name, Field field);
    void removeDumpField(const std::string& name);

    // Runs one line (blank lines and lines starting with # do nothing). Error text or empty.
    std::string runLine(Engine& e, const std::string& line);
    // Runs every line of the stream as it arrives; returns the process exit code.
    int runScript(Engine& e, std::istream& in);
    nlohmann::json dump(Engine& e) const;
    std::string usage() const;
    bool quitRequested() const { return quit_; }
    // The whole line of the step being run, for steps whose words may hold quotes (JSON).
    const std::string& line() const { return line_; }
    // The text after the step's name, spaces kept, without the quotes round the whole of it.
    std::string restOfLine() const;

    // Splits a line into words; "double quotes" keep spaces.
    static std::vector<std::string> split(const std::string& line);

private:
    Automation();
    std::map<std::string, std::pair<Step, std::string>> steps_;
    std::vector<std::pair<std::string, Field>> fields_;
    bool quit_ = false;
    std::string line_;
};

// Visible texts of the stage with their content positions, front-most last.
nlohmann::json visibleTexts(Engine& e);
// Visible text fields with their text, hint, caret and keyboard.
nlohmann::json visibleTextFields(Engine& e);

}  // namespace eng
