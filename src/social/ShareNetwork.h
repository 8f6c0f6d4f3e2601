#pragma once
#include <string>

// One social network as a share target: its service name, whether its app is on the device
// and its two icons. Facebook always counts as installed: its share falls back to the web.
class ShareNetwork {
public:
    static constexpr const char* kIconFolder = "res/ui/share/";

    explicit ShareNetwork(std::string name);

    const std::string& name() const { return name_; }
    bool isInstalled() const { return _isInstalled; }
    // "-icon-1.png": the icon at rest (and of a network that cannot be chosen).
    std::string getIcon() const;
    // "-icon-2.png" when the app is installed, else the rest icon.
    std::string getClickedIcon() const;

    // Whether the share service reports the service's app, Facebook not treated specially.
    static bool appInstalled(const std::string& service);
    // The invitation to the game shared from the menu and the store: hashtags and both store links.
    static std::string gameShareText();

private:
    std::string name_;
    bool _isInstalled;
};
