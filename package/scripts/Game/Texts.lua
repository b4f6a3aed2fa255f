-- The texts a script screen shows: keys of the localisation table in the
-- interface language, with "{1}", "{2}", ... replaced by the arguments.

local Texts = {}

function Texts.Get(key, ...)
    local args = { ... }
    local text = Localization.Get(key)
    return (text:gsub("{(%d+)}", function(n)
        local v = args[tonumber(n)]
        return v ~= nil and tostring(v) or "{" .. n .. "}"
    end))
end

return Texts
