export declare function parseAtlasPageNames(atlasText: string): string[];
